#include "frame/app_handle.h"

namespace morvane::frame {

AppHandle::~AppHandle() = default;

}  // namespace morvane::frame
