#pragma once
// The serial library's header. Debian's package only compiles with
// HAVE_STDINT_H defined (it otherwise includes a header it does not ship).
#ifndef HAVE_STDINT_H
#define HAVE_STDINT_H
#endif
#include <serial.h>
