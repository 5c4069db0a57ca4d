#pragma once
// The profile, replay, task and option screens' component types and their data fields, as their
// templates write them.
void registerProfileScreenTypes();
