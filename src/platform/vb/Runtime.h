#pragma once

// Everything of the runtime stand-in in one include: values and errors, conversions, dates,
// Format, string helpers, pauses.

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Strings.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
