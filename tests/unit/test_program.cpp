// The unit tests run the common code as Zelpull would.
#include "program_identity.h"

const Program kThisProgram = Program::Zelpull;
