#ifndef WNACCESSLEVELS_H
#define WNACCESSLEVELS_H

class CJXString;

// Access levels of the central user directory: comma-separated numbers of the denied functions,
// spelled one way in memory and another way when stored.
bool LSCannotLogonToLSAdmin(const CJXString& level);
bool LSCanManageUsersOnly(const CJXString& level);
bool LSCanRetrieveGlobalUsers(const CJXString& level);
bool LSCanManageAllFunctions(const CJXString& level);

void LSSetCannotLogon(CJXString& level);
void LSSetCanManageUsersOnly(CJXString& level);
void LSSetCanRetrieveGlobalUsers(CJXString& level);
void LSSetCanManageAllFunctions(CJXString& level);

// All functions (the empty text, in memory also a single blank) converts to the empty text; any other
// unrecognised text converts to no access.
void LSConvertCacheValueToDiskValue(const CJXString& inMemory, CJXString& stored);
void LSConvertDiskValueToCacheValue(const CJXString& stored, CJXString& inMemory);

#endif
