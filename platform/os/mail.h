#pragma once
// The desktop's mail composer (xdg-email) in place of Simple MAPI's send-with-dialog:
// the compose window always opens with the recipients, subject, body and attachments
// filled in, and nothing is sent until the user sends it. The program starts through
// the shell's launcher seam (platform/os/shell.h), one argument per element.
#include <QString>
#include <QStringList>
#include <optional>

struct TWiadomoscPocztowa {
    QString Do;               // the recipient's address
    QStringList DoWiadomosci; // copies
    QString Temat;
    QString Tresc;
    QStringList Zalaczniki;   // file paths
};

enum class TWynikPoczty {
    Otwarto,        // the composer was started
    BrakProgramu,   // no composer is installed
    NieUruchomiono, // it is installed but did not start
};

// The composer's program name, as a box names it when it is missing.
QString ProgramPoczty();
// The argument vector handed to the composer: options first, the recipient last as a
// mailto address whose every special character is escaped, so no text of the message
// can become an option or a header.
QStringList ArgumentyPoczty(const TWiadomoscPocztowa& p_Wiadomosc);
TWynikPoczty OtworzKompozytorPoczty(const TWiadomoscPocztowa& p_Wiadomosc);

// Seam: the composer's full path as the system would find it; std::nullopt looks it up
// on the PATH again, an empty text makes it missing.
void SetMailComposerPath(std::optional<QString> p_Sciezka);
