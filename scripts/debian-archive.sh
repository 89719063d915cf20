# Sourced by the set-up scripts: apt-get and apt-cache on a configuration of
# their own in a folder under .deps, reading Debian's archive from the mirror
# that the system's apt sources name, so that those sources stay untouched.
#
#   private_apt DIR "deb-src trixie" ["deb bookworm" ...]
#   apt-get "${apt_options[@]}" -qq update

debian_mirror()
{
    local uri=""
    if compgen -G "/etc/apt/sources.list.d/*.sources" > /dev/null; then
        # First deb822 stanza that is not the security archive.
        uri="$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' \
                   /etc/apt/sources.list.d/*.sources)"
    fi
    if [[ -z "$uri" && -f /etc/apt/sources.list ]]; then
        uri="$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; ++i) if ($i ~ /:\/\//) { print $i; exit } }' \
                   /etc/apt/sources.list)"
    fi
    if [[ -z "$uri" ]]; then
        echo "no Debian mirror found in the apt sources" >&2
        return 1
    fi
    echo "$uri"
}

# Writes DIR's sources list, one line for each "TYPE SUITE" (main only), and
# sets apt_options to use DIR for everything apt keeps.
private_apt()
{
    local dir="$1"
    shift
    local mirror entry
    mirror="$(debian_mirror)"
    mkdir -p "$dir/lists/partial" "$dir/empty" "$dir/cache/archives/partial"
    for entry in "$@"; do
        echo "${entry%% *} [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror ${entry#* } main"
    done > "$dir/sources.list"

    apt_options=(
        -o "Dir::Etc::sourcelist=$dir/sources.list"
        -o "Dir::Etc::sourceparts=$dir/empty"
        -o "Dir::State::Lists=$dir/lists"
        -o "Dir::Cache=$dir/cache"
        -o "APT::Get::List-Cleanup=0"
    )
}
