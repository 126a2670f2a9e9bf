// Shows one of the programs' boxes as they show it (the layer's MessageBoxA, a person to ask):
// `zel_box_probe.exe STYLE` prints the button pressed (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
// dialog-test reads the box with zel_window_probe under an English Windows.
#include <cstdio>
#include <cstdlib>

#include "win32.h"

int main(int argc, char** argv) {
    UINT style = argc > 1 ? static_cast<UINT>(std::strtoul(argv[1], nullptr, 0)) : MB_OK;
    int answer = MessageBoxA(nullptr, "Ano: ulozit. Ne: zahodit. Storno: skoncit.",
                             "Zkouska tlacitek", style);
    std::printf("%d\n", answer);
    return 0;
}
