#pragma once

// Debug information is shown to the developer account only.
namespace logger {
bool showDebugInfo();
}  // namespace logger
