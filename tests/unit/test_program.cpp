// The unit tests run the common code as Zelpull would.
#include "frame.h"

const Program kThisProgram = Program::Zelpull;
