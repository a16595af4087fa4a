#include "foundation/texts/exceptions.h"

#include "foundation/texts/lang_text.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

Exception::Exception(const QString& message) : fMessage(message), fWhat(message.toUtf8()) {}

Exception::Exception(const QString& message, std::exception_ptr inner)
    : fMessage(message), fWhat(message.toUtf8()), fInner(std::move(inner))
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    fMessage = message;
    fWhat = message.toUtf8();
}

EappBase::EappBase(const TLangText& message) : Exception(message.Text()) {}

EappBase::EappBase(const TLangText& message, std::exception_ptr inner)
    : Exception(message.Text(), std::move(inner))
{
}

EImgTooBig::EImgTooBig(const TLangText& message) : Exception(message.Text()) {}

QString ExceptionClassName(const std::exception& ex)
{
    if (auto* own = dynamic_cast<const Exception*>(&ex))
        return own->ClassName();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : typeid(ex).name());
}

QString ExceptionMessage(const std::exception& ex)
{
    if (auto* own = dynamic_cast<const Exception*>(&ex))
        return own->Message();
    return QString::fromUtf8(ex.what());
}
