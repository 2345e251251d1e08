#pragma once

#include "high/view.h"
