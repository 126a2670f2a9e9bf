// Zelsever's message texts, in the programs' code page.
#pragma once

#include <cstdint>
#include <string>

#include "message_box.h"

NumberedMessage CannotOpenMessage(const std::string& partPath, int32_t ioResult);
std::string NoExtensionText(const std::string& backupPath);
std::string FolderExistsText(const std::string& folder);
NumberedMessage CannotCreateFolderMessage(const std::string& folder, int32_t windowsError);
NumberedMessage CannotCreateFileMessage(const std::string& path, int32_t ioResult);
std::string AllWrittenText(int32_t written);
std::string SomeWrittenText(int32_t written, int32_t found);
std::string NoneWrittenText();
std::string NoSectionsText();
// The warnings beyond the few shown one by one, summed up: "POZOR! Nelze vytvořit ještě N
// souborů!"
std::string MoreNotCreatedText(int32_t count);
