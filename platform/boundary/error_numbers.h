// The error numbers the programs show, at the end of a failure's message (" [kód N]!") and in
// the run-time error stop, and what each means. The programs make the numbers; the layer tells
// a person what the number of a box means; the manual pages' tables of error codes are held to
// this one by a test. The numbers are Windows' (named beside them as win32.h names them; this
// header stands beside both layers' win32.h and includes neither) or the programs' own below.
// Meanings are UTF-8.
#pragma once

#include <cstdint>

// A failed open or create shows Windows' 19 to 31 raised by this (150 to 162), so that they
// are told apart from the same numbers of other failures.
constexpr int32_t kDeviceErrorRaise = 131;
// A buffered write put fewer bytes into the file than it holds.
constexpr int32_t kShortWriteError = 101;

struct ShownErrorNumber {
    int32_t number;
    const char* meaning;
    // The programs whose failure messages can end in it; "" for a number that only the
    // run-time error stop shows.
    const char* shownBy;
};

inline constexpr const char* kEveryProgram = "zelpull zelpush zelsever";
// Zelpull's failed save and Zelsever's failed folder show the Windows number unchanged.
inline constexpr const char* kUnchangedNumbers = "zelpull zelsever";

inline constexpr ShownErrorNumber kShownErrorNumbers[] = {
    {2, "soubor neexistuje", kEveryProgram},                     // ERROR_FILE_NOT_FOUND
    {3, "složka na cestě k souboru neexistuje", kEveryProgram},  // ERROR_PATH_NOT_FOUND
    {5,                                                          // ERROR_ACCESS_DENIED
     "přístup odepřen: chybí právo ke složce nebo k souboru, je to složka, nebo soubor drží "
     "otevřený jiný program",
     kEveryProgram},
    {19, "disk je chráněn proti zápisu (připojen jen pro čtení)",  // ERROR_WRITE_PROTECT
     kUnchangedNumbers},
    {19 + kDeviceErrorRaise, "disk je chráněn proti zápisu (připojen jen pro čtení)",
     kEveryProgram},
    {31, "systém ohlásil jinou chybu zařízení nebo souboru",  // ERROR_GEN_FAILURE
     kUnchangedNumbers},
    {31 + kDeviceErrorRaise, "systém ohlásil jinou chybu zařízení nebo souboru", kEveryProgram},
    {32, "soubor drží otevřený jiný program", kUnchangedNumbers},  // ERROR_SHARING_VIOLATION
    {80, "soubor již existuje", kEveryProgram},                    // ERROR_FILE_EXISTS
    {kShortWriteError, "do souboru se nevešlo vše, co se zapisovalo: disk je nejspíš plný", ""},
    {112, "disk je plný", kEveryProgram},                          // ERROR_DISK_FULL
    {206, "název nebo cesta je příliš dlouhá (nejvýš 255 bajtů)",  // ERROR_FILENAME_EXCED_RANGE
     kEveryProgram},
    {8, "nedostatek paměti", kEveryProgram},  // ERROR_NOT_ENOUGH_MEMORY
    // ERROR_INVALID_DATA, Zelsever's for a section directory entry that breaks the layout.
    {13, "záznam v adresáři oddílů je neplatný, záloha je poškozená; ostatní oddíly se zapíší",
     "zelsever"},
};

// 32 where a file's name leads elsewhere than when the transfer began (a new link, another file,
// a moved folder): the number of the refusal, but not the usual reason, so it is told apart.
inline constexpr const char* kNameLeadsElsewhereMeaning =
    "jméno souboru teď vede jinam než na začátku přenosu (nový odkaz, jiný soubor nebo "
    "přesunutá složka), proto se přes ně nic nezapsalo";

// The meaning of `number`, or what is said of a number the table lacks.
inline const char* MeaningOfErrorNumber(int32_t number) {
    for (const ShownErrorNumber& entry : kShownErrorNumbers) {
        if (entry.number == number) {
            return entry.meaning;
        }
    }
    return "chyba, kterou systém blíže neurčil";
}
