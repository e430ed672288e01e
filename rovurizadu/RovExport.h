/*
 * Gives exported symbols default visibility; the macro is empty when ROVURIZADU_STATIC is defined.
 */
#pragma once

#if defined(ROVURIZADU_STATIC)
#define ROVURIZADU_EXPORT
#else
#define ROVURIZADU_EXPORT __attribute__((visibility("default")))
#endif
