#pragma once
// The component types of the equipment shop and the builds editor, for templates to name.

namespace shopui {
void RegisterTypes();
}
