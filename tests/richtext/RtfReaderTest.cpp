#include "richtext/RtfReader.h"
