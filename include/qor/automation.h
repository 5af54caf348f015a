// The automation layer in one include: texts and the ANSI code page, errors,
// variants and safe arrays, automation dates, regional settings, the text form
// of a value, the reading rules for numbers and the conversions every member
// shares. Each
// concern has its own header for a caller that wants only that one.
#pragma once

#include "qor/convert.h"
#include "qor/dates.h"
#include "qor/errors.h"
#include "qor/reading.h"
#include "qor/regional.h"
#include "qor/text.h"
#include "qor/text_form.h"
#include "qor/variant.h"
