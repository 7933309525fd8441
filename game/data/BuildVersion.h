#pragma once
// The version of this build: the project version, and the git description when the build came
// from a checkout ("0.1.0 (git v0.1.0-12-gabc1234)"). Shown by --version and the settings panel.
const char* buildVersion();
