#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class TLangText;

// Root of every exception the station raises itself: a message text and an
// optional inner exception, as the log and message boxes walk them.
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message);
    Exception(const QString& message, std::exception_ptr inner);
    ~Exception() override;

    const QString& Message() const { return fMessage; }
    void SetMessage(const QString& message);
    std::exception_ptr InnerException() const { return fInner; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return fWhat.constData(); }

private:
    QString fMessage;
    QByteArray fWhat;
    std::exception_ptr fInner;
};

// The class name the log writes between brackets, for ours and for others'.
QString ExceptionClassName(const std::exception& ex);
// The message of any exception: ours as given, others' from what().
QString ExceptionMessage(const std::exception& ex);

#define LC_EXCEPTION_CLASS(Name, Base)                                     \
    class Name : public Base                                               \
    {                                                                      \
    public:                                                                \
        using Base::Base;                                                  \
        QString ClassName() const override { return QStringLiteral(#Name); } \
    }

LC_EXCEPTION_CLASS(EConvertError, Exception);
LC_EXCEPTION_CLASS(EArgumentOutOfRangeException, Exception);
LC_EXCEPTION_CLASS(ENotFound, Exception);
LC_EXCEPTION_CLASS(EImgNotSupported, Exception);

// A picture too large to handle; not one of the program's own errors, so it
// is not an EappBase.
class EImgTooBig : public Exception
{
public:
    using Exception::Exception;
    explicit EImgTooBig(const TLangText& message);
    QString ClassName() const override { return QStringLiteral("EImgTooBig"); }
};

// Platform-level failures the tools raise in place of the runtime's own.
LC_EXCEPTION_CLASS(EArgumentException, Exception);
LC_EXCEPTION_CLASS(EOSError, Exception);
LC_EXCEPTION_CLASS(EInOutError, Exception);
LC_EXCEPTION_CLASS(EResNotFound, Exception);
LC_EXCEPTION_CLASS(EFOpenError, Exception);
LC_EXCEPTION_CLASS(EFCreateError, Exception);

// Base of the program's own exceptions: the message is a plain text or the
// translation of a TLangText current when it is raised.
class EappBase : public Exception
{
public:
    using Exception::Exception;
    // Without a message: a cancellation or a retry the queues raise.
    EappBase() : Exception(QString()) {}
    explicit EappBase(const TLangText& message);
    EappBase(const TLangText& message, std::exception_ptr inner);

    QString ClassName() const override { return QStringLiteral("EappBase"); }
    // Called once by the error display before it shows the message.
    virtual void ProcessShowEnd() {}
    // Extra text the log writes on a line of its own after the message.
    virtual QString MessageDetails() const { return {}; }
};

LC_EXCEPTION_CLASS(EOrder, EappBase);
LC_EXCEPTION_CLASS(ESystem, EappBase);
LC_EXCEPTION_CLASS(Econnection, ESystem);
LC_EXCEPTION_CLASS(ECdBurner, ESystem);
LC_EXCEPTION_CLASS(EUser, EappBase);
LC_EXCEPTION_CLASS(EToDo, EUser);
LC_EXCEPTION_CLASS(EUserImgTooBig, EUser);
LC_EXCEPTION_CLASS(EUserImgBroken, EUser);
LC_EXCEPTION_CLASS(ECancel, EappBase);
LC_EXCEPTION_CLASS(EMediaEjected, ECancel);
LC_EXCEPTION_CLASS(ETaskRetry, EappBase);
LC_EXCEPTION_CLASS(ETaskNotReady, ETaskRetry);
