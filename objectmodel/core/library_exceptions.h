#pragma once
// The object model's own exceptions and the routines that raise them.
//
// QVException is the library's general error. EQVParserError (the tokenizer's error)
// derives from the run-time library's EParserError, not from QVException, so a handler
// of QVException does not catch it; EQVObcyTypError is the reader's "foreign type"
// error and carries the two type names so that callers can tell which document came in.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

#include <QString>
#include <initializer_list>

struct TGUID;

TAVRIX_EXCEPTION_CLASS(QVException, Exception)
TAVRIX_EXCEPTION_CLASS(EQVParserError, EParserError)

class EQVObcyTypError : public EQVParserError {
public:
    // Message "Obcy typ %s, spodziewany %s" with the two names.
    EQVObcyTypError(const QString& p_Odczytany, const QString& p_Spodziewany);
    const char* ClassName() const override { return "EQVObcyTypError"; }

    // The type name as read; with p_BezPrzestrzeniNazw the text after its first ':'
    // (the whole name when it has none).
    QString OdczytanyTyp(bool p_BezPrzestrzeniNazw) const;

    QString FOdczytanyTyp;
    QString SpodziewanyTyp;
};

// Raises QVException with the message.
[[noreturn]] void PodniesWyjatek(const QString& message);
// Raises QVException with the mask formatted by the process's default format settings.
[[noreturn]] void PodniesWyjatekFmt(const QString& mask, std::initializer_list<FormatArg> args);
// Raises QVException naming a missing interface: an empty mask stands for
// "brak interfejsu %s"; a mask without "%s" gets " %s" appended; %s is the GUID's
// registry form.
[[noreturn]] void PodniesBrakInterfejsu(const TGUID& IID, const QString& mask = QString());

// QVException "błędny typ parametru: %d" with an array-of-const kind number.
[[noreturn]] void PodniesBlednyTypParametru(int kind);
