#pragma once

#include "LogCapture.hpp"

/// Collects what one subsystem/category log writes while the object lives.
using CapturedLog = testsupport::LogCapture;
