#pragma once
// For holders that read their table in a constructor: a failure there must not escape the singleton's
// creation (the instance would be left half-made), so it is logged and the holder keeps what it read.
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

#include <string_view>

template <class F>
void loadLogged(std::string_view table, F&& load) {
    try {
        load();
    } catch (const tables::TableError& e) {
        platform::log(std::string(table) + ": " + e.what());
    }
}
