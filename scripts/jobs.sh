# The number of parallel jobs for the build and the tests, for the scripts
# that source this: -j N (or -jN) on their command line, else QOR_JOBS, else
# every core. Sets $jobs; exits with status 2 on anything else.
jobs=${QOR_JOBS:-$(nproc)}
OPTIND=1
while getopts ":j:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    :) echo "${0##*/}: -j needs a number" >&2; exit 2 ;;
    *) echo "usage: ${0##*/} [-j N]   (or QOR_JOBS=N)" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -gt 0 ]; then echo "usage: ${0##*/} [-j N]   (or QOR_JOBS=N)" >&2; exit 2; fi
case $jobs in
  '' | *[!0-9]* | 0) echo "${0##*/}: the number of jobs must be a whole number from 1, not '$jobs'" >&2; exit 2 ;;
esac
