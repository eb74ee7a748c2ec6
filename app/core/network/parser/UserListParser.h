/*
 * Declares the book member list parser, which drops elements BookMember::fromJson gives none for.
 */
#pragma once

#include "bean/BookMember.h"
#include "core/network/parser/RecordListParser.h"

class BookMemberListParser : public RecordListParser<BookMember, &BookMember::fromJson> {};
