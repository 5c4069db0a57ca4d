#include "platform/core/Log.h"
int main() { platform::log("client"); return 0; }
