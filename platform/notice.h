// A note for a person who may be watching, outside the boxes the run's flow answers: where a
// person is (the desktop or a terminal) it is shown, a scripted or unattended run shows none.
// Texts are Windows-1250, as everywhere in the programs.
#pragma once

#include <string>

void ShowNotice(const std::string& caption, const std::string& text);
