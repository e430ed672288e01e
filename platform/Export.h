// Symbol visibility for the exported interface. The library is built with
// hidden visibility; everything a host may call carries ZPDATAMGR_EXPORT.
#pragma once

#if defined(ZPDATAMGR_STATIC)
#define ZPDATAMGR_EXPORT
#else
#define ZPDATAMGR_EXPORT __attribute__((visibility("default")))
#endif
