// Zelsever: splits a complete backup into one section backup file per section.
#include "backup_choice.h"
#include "backup_image.h"
#include "finish_swap.h"
#include "help.h"
#include "io_result_code.h"
#include "messages.h"
#include "own_calls.h"
#include "program_identity.h"
#include "run_end.h"
#include "section_files.h"
#include "section_folder.h"
#include "summary.h"

const Program kThisProgram = Program::Zelsever;

namespace {

BackupImage image;  // one fixed buffer for the whole run

// The parts into the image; the path then ends in "3", as the last part read.
std::string LoadOrEnd(const std::string& backupPath) {
    BackupLoad load = LoadBackupImage(image, backupPath);
    if (load.failure == LoadFailure::Open) {
        Fatal(CannotOpenMessage(load.partPath, IoResultCode(load.error)));
    }
    if (load.failure == LoadFailure::ReadOrClose) {
        RuntimeErrorStop(IoResultCode(load.error));
    }
    return PartPath(backupPath, kPartCount - 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = ReadProgramArguments(argc, argv);
    // Only the first argument is read; the ones after it are ignored, switches included.
    AnswerHelpOrVersion({arguments.begin(), arguments.begin() + (arguments.empty() ? 0 : 1)},
                        kUsage);
    std::string chosen = ChooseBackupPath(arguments);
    // A backup that a killed run left half swapped is made whole before it is read.
    FinishSwapOfBackup(chosen);
    std::string backupPath = LoadOrEnd(chosen);
    std::string folder = CreateSectionFolder(backupPath);
    SplitCount count = WriteSectionFiles(image, folder + kPathSeparator);
    ShowSummary(count, folder);
    return 0;
}
