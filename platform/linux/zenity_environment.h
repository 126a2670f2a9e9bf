// What the layer's zenity windows run with: the person's own environment (their desktop
// settings stay theirs) with the layer's GTK module added, and what that module tells back.
#pragma once

#include <string>
#include <vector>

// The environment with GTK_MODULES extended by the module; unchanged when the module is not
// where the program's own path says it is installed.
std::vector<std::string> ZenityEnvironment();

// The folder a file chooser showed as it was confirmed, from zenity's standard error; "" when
// the module did not say.
std::string ChooserFolderOf(const std::string& errors);
