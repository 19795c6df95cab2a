#pragma once
// The run-time library's exception family. As in the original, a handler may change
// Message and rethrow the same object (`throw;`), and callers still test its class.
#include <QByteArray>
#include <QString>
#include <exception>
#include <new>

class Exception : public std::exception {
public:
    explicit Exception(QString message = QString());
    ~Exception() override;

    // Delphi class name ("Exception", "EConvertError"...): the default error box and
    // log entries name the class the way the original did.
    virtual const char* ClassName() const { return "Exception"; }

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);

    const char* what() const noexcept override;

private:
    QString FMessage;
    mutable QByteArray FWhat;
};

#define TAVRIX_EXCEPTION_CLASS(Name, Base)                              \
    class Name : public Base {                                          \
    public:                                                             \
        using Base::Base;                                               \
        const char* ClassName() const override { return #Name; }        \
    };

TAVRIX_EXCEPTION_CLASS(EConvertError, Exception)
TAVRIX_EXCEPTION_CLASS(EAbstractError, Exception)
TAVRIX_EXCEPTION_CLASS(EListError, Exception)
TAVRIX_EXCEPTION_CLASS(EParserError, Exception)
TAVRIX_EXCEPTION_CLASS(EStreamError, Exception)
TAVRIX_EXCEPTION_CLASS(EReadError, EStreamError)
TAVRIX_EXCEPTION_CLASS(EWriteError, EStreamError)
TAVRIX_EXCEPTION_CLASS(EFCreateError, EStreamError)
TAVRIX_EXCEPTION_CLASS(EFOpenError, EStreamError)
TAVRIX_EXCEPTION_CLASS(EResNotFound, Exception)
TAVRIX_EXCEPTION_CLASS(EInOutError, Exception)
TAVRIX_EXCEPTION_CLASS(EInvalidOperation, Exception)
TAVRIX_EXCEPTION_CLASS(EInvalidCast, Exception)
TAVRIX_EXCEPTION_CLASS(EIntOverflow, Exception)
TAVRIX_EXCEPTION_CLASS(ERangeError, Exception)
TAVRIX_EXCEPTION_CLASS(EZeroDivide, Exception)
TAVRIX_EXCEPTION_CLASS(EVariantError, Exception)
TAVRIX_EXCEPTION_CLASS(EInvalidPointer, Exception)
TAVRIX_EXCEPTION_CLASS(EOutOfMemory, Exception)
TAVRIX_EXCEPTION_CLASS(EZLibError, Exception)
TAVRIX_EXCEPTION_CLASS(EDecompressionError, EZLibError)
TAVRIX_EXCEPTION_CLASS(ECompressionError, EZLibError)

// A failed system call: carries the error number the system reported.
class EOSError : public Exception {
public:
    EOSError(QString message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
    const char* ClassName() const override { return "EOSError"; }
    int ErrorCode;
};

// The text of EOutOfMemory as the user reads it.
QString OutOfMemoryMessage();
// Raises EOutOfMemory with that text.
[[noreturn]] void RaiseOutOfMemory();

// Runs work in which memory may run out in C++ or Qt code (std::bad_alloc): it then ends
// with EOutOfMemory, as memory running out anywhere else in the same work does.
template <class F>
decltype(auto) RaisingOutOfMemory(F&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}
