// Resource identifiers shared by KadrixV2.rc and the code that loads them.
// Include guards rather than #pragma once: the resource compilers read this too.
#ifndef KADRIX_RESOURCES_RESOURCE_H
#define KADRIX_RESOURCES_RESOURCE_H

#define IDI_APP 101

#endif
