#include "low/model.h"

#include <QString>
