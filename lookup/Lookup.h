// The lookup capability: telephone numbers made comparable, the contact number
// index with "who has this number?", and finding contacts that are likely one
// person.
#pragma once

#include "lookup/Duplicates.h"
#include "lookup/Merge.h"
#include "lookup/NameKeys.h"
#include "lookup/NumberIndex.h"
#include "lookup/PhoneNumbers.h"
