// The platform layer: the framework and Windows shapes of the exported interface.
#pragma once

#include "platform/AfxCollections.h"
#include "platform/AfxCore.h"
#include "platform/AfxString.h"
#include "platform/Export.h"
#include "platform/OleDateTime.h"
#include "platform/WinApi.h"
#include "platform/WinTypes.h"
