// EvVisibilityCheck: the visibility check's own part.
#include "platform/security/EvVisibilityCheck.h"

EvVisibilityCheck::~EvVisibilityCheck() = default;
