// The udev rule that gives a serial device a group, to suggest where only its owner may open it.
#pragma once

#include <string>

// A rule for `device` (a path, links followed): where it is a USB adapter, one that matches the
// adapter by its vendor, product and (when it has one) serial number, so that it holds whatever
// name the kernel gives it after replugging; otherwise one for the kernel's name (ttyS0).
// `sysfs` is the folder where sysfs is mounted (/sys).
std::string UdevRuleFor(const std::string& device, const std::string& sysfs);
