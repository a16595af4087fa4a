#pragma once

#include <QString>

class TRttiObject;

// A readable dump of a record for logs and diagnostics: its class, then each
// specified field with its value, nested records and array items indented.
// Secret fields show "***" in place of their value.
QString ContractRecordText(const TRttiObject& record);
