/*
 * Gives the two exported array classes their out-of-line destructors.
 */
#include "platform/AfxCollections.h"

CObArray::~CObArray() = default;
CStringArray::~CStringArray() = default;
