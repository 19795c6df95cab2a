#include "platform/rtl/exceptions.h"

Exception::Exception(QString message) : FMessage(std::move(message)) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    FWhat.clear();
}

const char* Exception::what() const noexcept
{
    FWhat = FMessage.toUtf8();
    return FWhat.constData();
}

QString OutOfMemoryMessage()
{
    return QStringLiteral("Za mało pamięci");
}

void RaiseOutOfMemory()
{
    throw EOutOfMemory(OutOfMemoryMessage());
}
