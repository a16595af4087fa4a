#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class TLangText;
class TControl;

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
// An object of another class than the one asked for.
LC_EXCEPTION_CLASS(EInvalidCast, Exception);
// A key that a dictionary does not hold.
LC_EXCEPTION_CLASS(EListError, Exception);

// Plain exceptions (not the program's own errors) whose message may also be
// the current translation of a TLangText.
#define LC_EXCEPTION_CLASS_LANG(Name, Base)                                \
    class Name : public Base                                               \
    {                                                                      \
    public:                                                                \
        using Base::Base;                                                  \
        explicit Name(const TLangText& message);                           \
        QString ClassName() const override { return QStringLiteral(#Name); } \
    }

LC_EXCEPTION_CLASS_LANG(ENotFound, Exception);
LC_EXCEPTION_CLASS_LANG(EImgNotSupported, Exception);

// A picture too large to handle; not one of the program's own errors, so it
// is not an EappBase.
LC_EXCEPTION_CLASS_LANG(EImgTooBig, Exception);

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

// An error the customer must see and can fix, shown unchanged and not logged.
// It may name the control (not owned) to put the focus on once shown.
class EUser : public EappBase
{
public:
    using EappBase::EappBase;
    EUser(TControl* ctrl, const QString& message);
    EUser(TControl* ctrl, const TLangText& message);

    QString ClassName() const override { return QStringLiteral("EUser"); }
    // Focuses the control through the focus hook; a failure there is logged
    // and goes no further.
    void ProcessShowEnd() override;
    TControl* Control() const { return fCtrl; }

    // How a control gets the focus; installed by the GUI layer, which also
    // refuses (raises for) a control that was freed or hidden meanwhile.
    using FocusHook = std::function<void(TControl* ctrl)>;
    static void SetFocusHook(FocusHook hook);

private:
    TControl* fCtrl = nullptr;
};

// A function that is not supported.
class EToDo : public EUser
{
public:
    using EUser::EUser;
    EToDo();
    QString ClassName() const override { return QStringLiteral("EToDo"); }
};

// A picture too large for the output resolution, and a broken one: the
// customer is told the same either way.
class EUserImgTooBig : public EUser
{
public:
    using EUser::EUser;
    EUserImgTooBig();
    QString ClassName() const override { return QStringLiteral("EUserImgTooBig"); }
};

class EUserImgBroken : public EUser
{
public:
    using EUser::EUser;
    EUserImgBroken();
    QString ClassName() const override { return QStringLiteral("EUserImgBroken"); }
};

// A cancelled operation: silent without a message, else shown as information.
LC_EXCEPTION_CLASS(ECancel, EappBase);

// A medium removed while its pictures were still needed. The message asks to
// put it back (naming it when its name is known); the details say what was
// being done.
class EMediaEjected : public ECancel
{
public:
    using ECancel::ECancel;
    EMediaEjected(const QString& keyLabel, const QString& msg);
    EMediaEjected(const QString& keyLabel, const TLangText& msg);

    QString ClassName() const override { return QStringLiteral("EMediaEjected"); }
    QString MessageDetails() const override { return fMsgDetails; }

private:
    QString fMsgDetails;
};

// A queued task must run again later; ETaskNotReady: it needs data still loading.
LC_EXCEPTION_CLASS(ETaskRetry, EappBase);
LC_EXCEPTION_CLASS(ETaskNotReady, ETaskRetry);
