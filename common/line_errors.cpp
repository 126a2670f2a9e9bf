/*
 * Reads the port's line-error flags, names them in Czech, and builds the two texts that report
 * blocks repeated because of them. Both texts stay empty while lineRepeats is 0, so a run without
 * such repeats adds nothing to its messages.
 */
#include "line_errors.h"

#include "number_text.h"
#include "short_text.h"

DWORD TakeLineErrors(HANDLE port) {
    DWORD errors = 0;
    // ClearCommError also clears the reported flags, so each call gives only those raised since
    // the last one; a failed call counts as none.
    return ClearCommError(port, &errors, nullptr) ? errors : 0;
}

std::string LineErrorKinds(DWORD errors) {
    struct Kind {
        DWORD flag;
        const char* name;
    };
    // The table's order sets the list's order: CE_BREAK with CE_RXPARITY gives "chyba parity,
    // přerušení linky (break)".
    static const Kind kinds[] = {{CE_FRAME, "rámcová chyba"},
                                 {CE_RXPARITY, "chyba parity"},
                                 {CE_OVERRUN, "přetečení přijímače"},
                                 {CE_RXOVER, "přetečení vyrovnávací paměti"},
                                 {CE_BREAK, "přerušení linky (break)"}};
    std::string list;
    for (const Kind& kind : kinds) {
        if ((errors & kind.flag) != 0) {
            list += (list.empty() ? "" : ", ") + Ansi(kind.name);
        }
    }
    return list;
}

std::string LineRepeatsText(const TransferStatistics& statistics) {
    if (statistics.lineRepeats == 0) {
        return "";
    }
    return JoinText({Ansi("Bloků opakovaných kvůli chybě linky: "),
                     NumberText(static_cast<int32_t>(statistics.lineRepeats)), " (",
                     LineErrorKinds(statistics.lineErrors), ")."});
}

std::string LineAdviceText(const TransferStatistics& statistics, bool whole) {
    if (statistics.lineRepeats == 0) {
        return "";
    }
    std::string kinds = LineErrorKinds(statistics.lineErrors);
    // With whole set the transfer ended with all its data, so the repeated blocks arrived again;
    // otherwise it broke and they were only asked for.
    if (whole) {
        return JoinText({Ansi("Linka během přenosu hlásila chyby ("), kinds,
                         Ansi("); poškozené bloky přišly znovu a data jsou celá. Kabel nebo "
                              "převodník ale může stát za kontrolu.")});
    }
    return JoinText({Ansi("Linka během přenosu hlásila chyby ("), kinds,
                     Ansi("); poškozené bloky byly vyžádány znovu. Kabel nebo převodník může "
                          "stát za kontrolu.")});
}
