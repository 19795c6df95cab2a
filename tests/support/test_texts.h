#pragma once
// Text helpers of the test programs: QString values printed as text in failure
// messages, UTF-8 literals as QString, and the message of an expected exception.
#include <QString>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The message of the exception of class E that f raises; empty when it raises none.
template <class E>
QString KomunikatWyjatku(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QString();
}
