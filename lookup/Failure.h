// The failure convention of the lookup operations: an optional error text
// for the caller, and false.
#pragma once

#include <QString>

namespace lookup {

// Puts `message` where the caller asked for it (when it did) and returns false.
inline bool Fail(QString* error, const QString& message) {
    if (error != nullptr)
        *error = message;
    return false;
}

}  // namespace lookup
