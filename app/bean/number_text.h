#pragma once

#include <QString>

// The shortest fixed-point text that reads back to the same double, always
// with a fraction part: 100 is "100.0", 99.5 "99.5", -1 "-1.0". The server
// and the diagnostics expect amounts in this form.
QString doubleToText(double value);
