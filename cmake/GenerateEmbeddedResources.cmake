# Writes the embedded-resource table: run at build time as
#   cmake -DMANIFEST=<file> -DOUTPUT_DIR=<dir> -P GenerateEmbeddedResources.cmake
# The manifest has one line per resource: the path of the file to embed, a tab, and the file name it is
# embedded as (the resource name is made from that name). Outputs, in OUTPUT_DIR:
#   EmbeddedResourceData.h     the named constants, the name lists and the lookup table's declarations
#   EmbeddedResourceData.cpp   the bytes and the table
#   EmbeddedResourceSources.h  the paths the bytes came from, for the tests only (never compiled into a module)

cmake_minimum_required (VERSION 3.22)

if (NOT DEFINED MANIFEST OR NOT DEFINED OUTPUT_DIR)
    message (FATAL_ERROR "GenerateEmbeddedResources: MANIFEST and OUTPUT_DIR are required")
endif()

# C++ string literal for a text that may hold quotes or backslashes (file names, paths).
function (vnl_cxx_string_literal text out_var)
    string (REPLACE "\\" "\\\\" text "${text}")
    string (REPLACE "\"" "\\\"" text "${text}")
    set (${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Resource name rule: drop every "-", then every character other than a letter, a digit or "_" becomes "_".
function (vnl_resource_name file_name out_var)
    string (REPLACE "-" "" name "${file_name}")
    string (REGEX REPLACE "[^A-Za-z0-9_]" "_" name "${name}")
    set (${out_var} "${name}" PARENT_SCOPE)
endfunction()

# The lookup's string hash: hash := hash * 31 + byte, modulo 2^32.
function (vnl_resource_name_hash name out_var)
    string (HEX "${name}" hex)
    string (LENGTH "${hex}" hex_length)
    set (hash 0)
    set (position 0)
    while (position LESS hex_length)
        string (SUBSTRING "${hex}" ${position} 2 byte)
        math (EXPR hash "(${hash} * 31 + 0x${byte}) & 0xFFFFFFFF")
        math (EXPR position "${position} + 2")
    endwhile()
    math (EXPR hash "${hash}" OUTPUT_FORMAT HEXADECIMAL)
    set (${out_var} "${hash}" PARENT_SCOPE)
endfunction()

# Writes a file only when its text changed, so that code including it is not rebuilt for nothing.
function (vnl_write_if_changed path text)
    file (WRITE "${path}.tmp" "${text}")
    file (COPY_FILE "${path}.tmp" "${path}" ONLY_IF_DIFFERENT)
    file (REMOVE "${path}.tmp")
endfunction()

file (STRINGS "${MANIFEST}" manifest_lines ENCODING UTF-8)

set (bytes_per_line 24)
string (REPEAT "0x[0-9a-f][0-9a-f]," ${bytes_per_line} full_line_pattern)

set (names "")
set (header_constants "")
set (data_definitions "")
set (pointer_definitions "")
set (name_list "")
set (file_name_list "")
set (hash_list "")
set (data_list "")
set (size_list "")
set (source_list "")
set (count 0)

foreach (line IN LISTS manifest_lines)
    if (line STREQUAL "")
        continue()
    endif()
    string (FIND "${line}" "\t" tab)
    if (tab LESS 1)
        message (FATAL_ERROR "GenerateEmbeddedResources: malformed manifest line '${line}'")
    endif()
    string (SUBSTRING "${line}" 0 ${tab} path)
    math (EXPR name_start "${tab} + 1")
    string (SUBSTRING "${line}" ${name_start} -1 file_name)

    if (NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
        message (FATAL_ERROR "GenerateEmbeddedResources: '${path}' is not a file")
    endif()

    vnl_resource_name ("${file_name}" name)
    if (NOT name MATCHES "^[A-Za-z_]")
        message (FATAL_ERROR "GenerateEmbeddedResources: '${file_name}' gives '${name}', which is no C++ name")
    endif()
    if (name IN_LIST names)
        message (FATAL_ERROR "GenerateEmbeddedResources: two files give the resource name '${name}'")
    endif()
    list (APPEND names "${name}")

    file (READ "${path}" hex HEX)
    string (LENGTH "${hex}" hex_length)
    math (EXPR size "${hex_length} / 2")

    if (size EQUAL 0)
        set (bytes "0 // empty: the size is 0, the array needs one element")
    else()
        string (REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string (REGEX REPLACE "(${full_line_pattern})" "\\1\n    " bytes "${bytes}")
        string (STRIP "${bytes}" bytes)
    endif()

    vnl_resource_name_hash ("${name}" hash)
    vnl_cxx_string_literal ("${file_name}" file_name_literal)
    vnl_cxx_string_literal ("${path}" path_literal)

    string (APPEND header_constants
        "    extern const char* const ${name};\n"
        "    constexpr int ${name}Size = ${size};\n\n")
    string (APPEND data_definitions
        "    // ${file_name}\n"
        "    const unsigned char resource${count}[] = {\n    ${bytes}\n    };\n\n")
    string (APPEND pointer_definitions "    const char* const ${name} = reinterpret_cast<const char*> (resource${count});\n")
    string (APPEND name_list "        \"${name}\",\n")
    string (APPEND file_name_list "        ${file_name_literal},\n")
    string (APPEND hash_list "            ${hash}u,\n")
    string (APPEND data_list "            resource${count},\n")
    string (APPEND size_list "            ${size},\n")
    string (APPEND source_list "        ${path_literal},\n")
    math (EXPR count "${count} + 1")
endforeach()

if (count EQUAL 0)
    # Arrays of no elements are not C++; keep the lists valid and the lookup finding nothing.
    set (name_list "        nullptr\n")
    set (file_name_list "        nullptr\n")
    set (hash_list "            0u\n")
    set (data_list "            nullptr\n")
    set (size_list "            0\n")
    set (source_list "        nullptr\n")
endif()

set (banner "// Generated at build time by cmake/GenerateEmbeddedResources.cmake from the files listed in\n// resources/CMakeLists.txt. Do not edit.\n")

vnl_write_if_changed ("${OUTPUT_DIR}/EmbeddedResourceData.h"
"${banner}
#pragma once

#include <cstdint>

namespace EmbeddedResources
{
${header_constants}    // The resource names, and beside them, in the same order, the file names they were made from.
    constexpr int namedResourceListSize = ${count};
    extern const char* const namedResourceList[];
    extern const char* const originalFilenames[];

    // The lookup table behind getNamedResource, in the order of namedResourceList.
    namespace Table
    {
        extern const std::uint32_t nameHashes[];
        extern const unsigned char* const data[];
        extern const int sizes[];
    }
}
")

vnl_write_if_changed ("${OUTPUT_DIR}/EmbeddedResourceData.cpp"
"${banner}
#include \"EmbeddedResourceData.h\"

namespace
{
${data_definitions}}

namespace EmbeddedResources
{
${pointer_definitions}
    const char* const namedResourceList[] =
    {
${name_list}    };

    const char* const originalFilenames[] =
    {
${file_name_list}    };

    namespace Table
    {
        const std::uint32_t nameHashes[] =
        {
${hash_list}        };

        const unsigned char* const data[] =
        {
${data_list}        };

        const int sizes[] =
        {
${size_list}        };
    }
}
")

vnl_write_if_changed ("${OUTPUT_DIR}/EmbeddedResourceSources.h"
"${banner}
// The files the embedded bytes were read from, in the order of EmbeddedResources::namedResourceList.
// Only tests include this: the paths are those of the build machine.
#pragma once

namespace EmbeddedResourceSources
{
    constexpr const char* paths[] =
    {
${source_list}    };
}
")
