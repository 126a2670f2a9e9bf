// The user's own folders (user_folders.cpp): what the layer itself needs of them.
#pragma once

// Removes the fresh temporary folder that this run took instead of a refused one, when the
// run left nothing in it.
void RemoveFreshTemporaryFolder();
