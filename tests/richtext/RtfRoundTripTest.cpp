#include "richtext/RtfWriter.h"
