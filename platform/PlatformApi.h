// What the host application sees of the host platform beyond the host operations.
#pragma once

#define LVP_API __attribute__((visibility("default")))
