#pragma once

#include "foundation/texts/exceptions.h"

// Every error of the XML stack itself (tree rules, refusals, bad text) is a
// DOMException carrying its message; the parse-error record keeps the class name.
LC_EXCEPTION_CLASS(DOMException, Exception);

// A node asked for a view it does not have (a comment asked to write itself,
// a text node given as a document element).
LC_EXCEPTION_CLASS(EIntfCastError, Exception);

// The refusal of an operation this DOM does not implement.
[[noreturn]] void qrxNotSupported(const char* operation);
// "Argument out of range" for a bad list index.
[[noreturn]] void qrxIndexOutOfRange();
