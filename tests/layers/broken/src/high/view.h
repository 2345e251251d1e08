#pragma once

#include "low/model.h"
