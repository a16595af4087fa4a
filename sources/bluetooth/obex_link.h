#pragma once

#include <QByteArray>

// One connected byte stream to a peer, as the push engine sees it.
class IObexLink
{
public:
    virtual ~IObexLink() = default;
    // Waits up to `waitMs` for bytes; empty when none came.
    virtual QByteArray Receive(int waitMs) = 0;
    // All of it, or raises.
    virtual void Send(const QByteArray& bytes) = 0;
    virtual bool Connected() const = 0;
};

// A link over a connected stream socket (an RFCOMM socket, or one end of a
// socket pair in tests). Owns the descriptor.
class TObexFdLink : public IObexLink
{
public:
    explicit TObexFdLink(int fd);
    ~TObexFdLink() override;
    TObexFdLink(const TObexFdLink&) = delete;
    TObexFdLink& operator=(const TObexFdLink&) = delete;

    QByteArray Receive(int waitMs) override;
    void Send(const QByteArray& bytes) override;
    bool Connected() const override { return fConnected; }

private:
    int fFd;
    bool fConnected = true;
};
