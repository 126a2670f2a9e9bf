// Real local users for the tests where a fault needs another user: the victim, who runs the
// program, and the other user, who acts against the victim's run; both in one shared group.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "needed_tool.h"

// An ordinary user for a run that root's rights would spoil (a folder it may not write, a
// file it may not give away), where no second user of the victim's is needed: nobody, which
// every system has.
constexpr uid_t kNobody = 65534;

struct LocalUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;  // the user's own group
};

struct LocalUsers {
    LocalUser victim;     // zeltest-victim
    LocalUser other;      // zeltest-other
    gid_t shared = 0;     // the group zeltest, which both are in
    std::string missing;  // why the machine cannot have them; empty when it has
};

// The users and their group, made when the tests run as root and they are not there yet (an
// earlier run's are taken as they are; tests that run at once take turns through a lock). They
// have no home and no login. Prints the kernel's protections of links and files, under which
// the test then runs.
LocalUsers TestUsers();

// Runs `act` in a child process as `user`, with the user's groups; whether it returned true.
bool AsUser(const LocalUser& user, const std::function<bool()>& act);

// Where the users cannot be had, the test skips with the reason; under CI it fails instead.
#define SKIP_WITHOUT_LOCAL_USERS(users)                         \
    if (!NeededFound((users).missing.empty(), (users).missing)) \
    GTEST_SKIP() << "no second local user: " << (users).missing
