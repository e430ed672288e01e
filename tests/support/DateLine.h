// A date spelt out for comparisons in the tests: its value to 17 significant
// digits and its status, "value/status".
#pragma once

#include <QString>

#include "platform/OleDateTime.h"

inline QString DateLine(const COleDateTime& d) {
    return QStringLiteral("%1/%2").arg(d.m_dt, 0, 'g', 17).arg(static_cast<int>(d.GetStatus()));
}
