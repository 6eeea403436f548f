#pragma once

// Everything of the runtime stand-in in one include: values and errors, conversions, dates,
// Format, string helpers, pauses.

#include "vb/Conversions.h"
#include "vb/DateTime.h"
#include "vb/Format.h"
#include "vb/Pause.h"
#include "vb/Strings.h"
#include "vb/Variant.h"
#include "vb/VbError.h"
