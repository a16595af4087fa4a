/*
 * Throws SOAP client faults, reads XML attributes and searches record arrays for the shop's
 * sources.
 */
#pragma once

// Helpers shared by the simulator shop's sources (lab_shop*.cpp).
#include "labservice/contract/records.h"
#include "labservice/soap/soap_errors.h"
#include "xml/dom.h"

#include <QString>
#include <stdexcept>

namespace lab_shop_detail {

// Being noreturn, it ends the caller's path: registerOrder uses its pointers straight after a
// check that calls this.
[[noreturn]] inline void refuse(const QString& text)
{
    throw ESoapFault(QStringLiteral("s:Client"), text);
}

inline QString attr(TqrxDOMElement* e, const char* name)
{
    return e->getAttribute(QString::fromLatin1(name));
}

// Empty text, or text such as "12a", raises an error naming the element and the attribute rather
// than yielding 0.
inline qint32 intAttr(TqrxDOMElement* e, const char* name)
{
    bool ok = false;
    const qint32 v = attr(e, name).toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("labsim: <%1> needs a number in %2")
                                     .arg(e->localName(), QString::fromLatin1(name))
                                     .toStdString());
    return v;
}

// Null entries are skipped and the first match wins. The array still owns the record; nullptr
// means no match.
template <class R, class F>
R* findIn(const TRecordArray<R>& items, F pred)
{
    for (const auto& r : items)
        if (r && pred(*r))
            return r.get();
    return nullptr;
}

} // namespace lab_shop_detail
