#pragma once

// What kind of build is running.
namespace BuildType {

// A beta build. Linux builds carry no code signature to inspect, so the build setting
// VELT_BETA_BUILD decides; a normal build is no beta.
bool isTestFlight();
// Always false: debug behaviour is never switched on by the build type.
bool isDebug();

} // namespace BuildType
