#include "terrain_fixture.h"
